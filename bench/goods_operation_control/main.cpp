// Goods under control in a company of 200,000 control rows against one of
// 2,000 in the same tables: the consultation filtered by one supplier (its
// open invoices and the goods of the first), and the write-off list of that
// party's 50 open rows. Each company's purchases have five items, one control
// row each; the party's ten purchases are spread over the others, half of
// which are written off. Prints both companies' times and their ratio; exits
// with 1 when a ratio is above the target (1.5) or the lists differ.
#include "services/globais.h"
#include "services/udm.h"
#include "stock/consulta_operacao_mercadoria.h"
#include "stock/umov_controle_operacao_mercadoria_baixa.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"
#include "platform/db/memory_table.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
const QString gCnpjParte = QStringLiteral("11.222.333/0001-81");
constexpr int gFornecedorParte = 7;

QString controles(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'INDUSTRIA %1');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_OPERACAO_MERCADORIA)
  VALUES (%1, '1.901', 'ENTRADA PARA INDUSTRIALIZACAO', '2');
INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (%1, %3, 'PARCEIRA', '%4');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE S INTEGER;
DECLARE F INTEGER;
DECLARE N INTEGER;
DECLARE CNPJ VARCHAR(18);
BEGIN
  WHILE (I <= 997) DO BEGIN
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF)
      VALUES (%1, 100 + :I, 'FORNECEDOR ' || :I, '99.' || LPAD(:I, 3, '0') || '.000/0001-00');
    I = I + 1;
  END
  N = %2 / 5;
  I = 1;
  WHILE (I <= N) DO BEGIN
    IF (MOD(I, N / 10) = 0) THEN BEGIN F = %3; CNPJ = '%4'; END
    ELSE BEGIN F = 100 + MOD(:I, 997) + 1; CNPJ = '99.' || LPAD(MOD(:I, 997) + 1, 3, '0') || '.000/0001-00'; END
    INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, NATUREZA, RECEBIMENTO, TOTAL, CNPJ_CPF_FORNECEDOR)
      VALUES (%1, :I, :F, 10000 + :I, 'U', '1.901', DATEADD(-MOD(:I, 2000) DAY TO DATE '2026-11-30'), 500, :CNPJ);
    S = 1;
    WHILE (S <= 5) DO BEGIN
      INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE)
        VALUES (%1, :I, :S, 30 + :S, 'MATERIAL ' || :S, 10);
      INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ,
        NATUREZA_OPERACAO, CNPJ_CPF, PRODUTO, QUANTIDADE, SALDO)
        VALUES (%1, 'Compra/Entrada', 10000 + :I, 'U', :F, :S, '1.901', :CNPJ, 30 + :S, 10,
          IIF(:F <> %3 AND MOD(:I, 2) = 0, 0, 10));
      S = S + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(linhas)
        .arg(gFornecedorParte)
        .arg(gCnpjParte);
}

int Filtrar(const db::Database& banco, int qual)
{
    db::Transaction tr(banco, db::readCommittedNoWait());
    FiltroConsultaOperacao f;
    f.empresa = gEmpresa[qual];
    f.notasEntrada = true;
    f.parte = gFornecedorParte;
    f.status = StatusConsultaOperacao::Pendentes;
    const QList<NotaConsultaOperacao> notas = ListarNotasOperacao(tr, f);
    int linhas = static_cast<int>(notas.size());
    if (!notas.isEmpty())
        linhas += static_cast<int>(ListarMercadoriasOperacao(tr, f.empresa, notas.first(), f.status).size());
    tr.commit();
    return linhas;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_goods_operation_control.fdb"), QStringLiteral("200,000 and 2,000 goods control rows"),
        {{QStringLiteral("grande"), controles(gEmpresa[1], 200000)},
         {QStringLiteral("pequena"), controles(gEmpresa[0], 2000)}},
        {QStringLiteral("CONTROLE_OPERACAO_MERCADORIA"), QStringLiteral("IT_CONTROLE_OPERACAO_MERCADORIA"),
         QStringLiteral("ENTRADA"), QStringLiteral("IT_ENTRADA"), QStringLiteral("FORNECEDOR")});

    // One write-off screen per company, kept open, listing the party's open rows.
    std::unique_ptr<Tfrmmov_controle_operacao_mercadoria_baixa> baixa[2];
    int listadas[2] = {0, 0}, filtradas[2] = {0, 0};
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        baixa[qual] = std::make_unique<Tfrmmov_controle_operacao_mercadoria_baixa>(
            PedidoBaixaOperacao{QStringLiteral("Venda"), gCnpjParte, 900, QStringLiteral("1")});
        baixa[qual]->btnlimparClick();
        listadas[qual] = baixa[qual]->tbtemp->recordCount();
        filtradas[qual] = Filtrar(base.banco, qual);
    }
    std::printf("write-off list: %d and %d rows; party filter: %d and %d lines\n", listadas[0], listadas[1],
                filtradas[0], filtradas[1]);

    std::vector<benchsupport::CasoEmpresas> casos;
    casos.push_back({"party filter", [&base](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         benchmark::DoNotOptimize(Filtrar(base.banco, qual));
                     }});
    casos.push_back({"write-off list", [&baixa](int qual) {
                         EmpresaAtual = gEmpresa[qual];
                         benchmark::DoNotOptimize(baixa[qual]->btnlimparClick());
                     }});
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 control rows", "200,000 control rows", 5);
    for (auto& b : baixa)
        b.reset();
    const bool iguais = listadas[0] == 50 && listadas[1] == 50 && filtradas[0] == filtradas[1];
    return dentro && iguais ? 0 : 1;
}
